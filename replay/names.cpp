/*
 * Turns byte codes from a replay into display names. Short lists pair a code with its name, and
 * make_table expands each list during compilation into the 256-entry table that other code
 * indexes. The lists stay private to this file. Only command_name has a step before the index: it
 * first maps the opcode through counterpart. The names are string literals, so the views stay
 * valid for the whole run.
 */
#include "replay/names.h"

#include <cstdint>

#include "replay/command_counterpart.h"

namespace vantora {
namespace {

// The byte-wide index keeps a row inside the 256 entries of NameTable: {300, "X"} does not
// compile, because the braces refuse the narrowing.
struct Named {
    std::uint8_t index;
    std::string_view name;
};

// The list length N is deduced, so a new row needs no count changed elsewhere. Rows may stand in
// any order, since each is placed by its index and not its position: {5, "Siege Tank"} is the
// fifth unit row but lands in entry 5.
template <std::size_t N>
constexpr NameTable make_table(const Named (&entries)[N])
{
    NameTable table;
    // The fill must come before the rows, which overwrite it. Without it the unlisted entries
    // would be empty views.
    table.fill("Unknown");
    // Two rows with one index are not reported: the later row replaces the earlier one.
    for (const Named& entry : entries)
        table[entry.index] = entry.name;
    return table;
}

// Indexes are hexadecimal here and decimal in the lists below: 0x19 (25) is "Cancel Hatch" as a
// command, while 25 as a build kind is "Morph".
constexpr Named command_names_listed[] = {
    {0x09, "Select"},
    {0x0A, "Shift Select"},
    {0x0B, "Shift Deselect"},
    {0x0C, "Build"},
    {0x0D, "Vision"},
    {0x0E, "Ally"},
    {0x0F, "Options"},
    {0x12, "Cheat"},
    {0x13, "Hotkey"},
    {0x14, "Move"},
    {0x15, "Attack"},
    {0x18, "Cancel"},
    {0x19, "Cancel Hatch"},
    {0x1A, "Stop"},
    {0x1B, "Carrier Stop"},
    {0x1C, "Reaver Stop"},
    {0x1E, "Return Cargo"},
    {0x1F, "Train"},
    {0x20, "Cancel Train"},
    {0x21, "Cloak"},
    {0x22, "Decloak"},
    {0x23, "Hatch"},
    {0x25, "Unsiege"},
    {0x26, "Siege"},
    {0x27, "Train Interceptor or Scarab"},
    {0x28, "Unload All"},
    {0x29, "Unload"},
    {0x2A, "Merge Archon"},
    {0x2B, "Hold"},
    {0x2C, "Burrow"},
    {0x2D, "Unburrow"},
    {0x2E, "Cancel Nuke"},
    {0x2F, "Lift"},
    {0x30, "Research"},
    {0x31, "Cancel Research"},
    {0x32, "Upgrade"},
    {0x33, "Cancel Upgrade"},
    {0x34, "Cancel Addon"},
    {0x35, "Morph"},
    {0x36, "Stim"},
    {0x57, "Leave"},
    {0x58, "Minimap Ping"},
    {0x5A, "Merge Dark Arhon"},
};

// A caller holding a wider unit type has to reduce it to its low byte first: 0x0125 becomes 0x25,
// which is 37, "Zergling". Rows 192 and 197 name two units at once, so a name does not always
// identify one unit.
constexpr Named unittype_names_listed[] = {
    {0, "Marine"},
    {1, "Ghost"},
    {2, "Vulture"},
    {3, "Goliath"},
    {5, "Siege Tank"},
    {7, "SCV"},
    {8, "Wraith"},
    {9, "Science Vessel"},
    {11, "Dropship"},
    {12, "Battlecruiser"},
    {14, "Nuke"},
    {32, "Firebat"},
    {34, "Medic"},
    {37, "Zergling"},
    {38, "Hydralisk"},
    {39, "Ultralisk"},
    {41, "Drone"},
    {42, "Overlord"},
    {43, "Mutalisk"},
    {44, "Guardian"},
    {45, "Queen"},
    {46, "Defiler"},
    {47, "Scourge"},
    {50, "Infested Terran"},
    {58, "Valkyrie"},
    {60, "Corsair"},
    {61, "Dark Templar"},
    {62, "Devourer"},
    {64, "Probe"},
    {65, "Zealot"},
    {66, "Dragoon"},
    {67, "High Templar"},
    {69, "Shuttle"},
    {70, "Scout"},
    {71, "Arbiter"},
    {72, "Carrier"},
    {83, "Reaver"},
    {84, "Observer"},
    {103, "Lurker"},
    {106, "Command Center"},
    {107, "Comsat"},
    {108, "Nuclear Silo"},
    {109, "Supply Depot"},
    {110, "Refinery"},
    {111, "Barracks"},
    {112, "Academy"},
    {113, "Factory"},
    {114, "Starport"},
    {115, "Control Tower"},
    {116, "Science Facility"},
    {117, "Covertops"},
    {118, "Physics Lab"},
    {120, "Machine Shop"},
    {122, "Engineering Bay"},
    {123, "Armory"},
    {124, "Missile Turret"},
    {125, "Bunker"},
    {130, "Infested Command Center"},
    {131, "Hatchery"},
    {132, "Lair"},
    {133, "Hive"},
    {134, "Nydus Canal"},
    {135, "Hydralisk Den"},
    {136, "Defiler Mound"},
    {137, "Greater Spire"},
    {138, "Queens Nest"},
    {139, "Evolution Chamber"},
    {140, "Ultralisk Cavern"},
    {141, "Spire"},
    {142, "Spawning Pool"},
    {143, "Creep Colony"},
    {144, "Spore Colony"},
    {146, "Sunken Colony"},
    {149, "Extractor"},
    {154, "Nexus"},
    {155, "Robotics Facility"},
    {156, "Pylon"},
    {157, "Assimilator"},
    {159, "Observatory"},
    {160, "Gateway"},
    {162, "Photon Cannon"},
    {163, "Citadel of Adun"},
    {164, "Cybernetics Core"},
    {165, "Templar Archives"},
    {166, "Forge"},
    {167, "Stargate"},
    {169, "Fleet Beacon"},
    {170, "Arbiter Tribunal"},
    {171, "Robotics Support Bay"},
    {172, "Shield Battery"},
    {191, "Larva"},
    {192, "Marine or Firebat"},
    {193, "Dark Archon"},
    {194, "Archon"},
    {195, "Scarab"},
    {196, "Interceptor"},
    {197, "Scarab or Interceptor"},
};

// One number can mean different things in different tables, so a byte must be looked up in the
// table of its own field: 19 is "Failed Command" as an order, "Hotkey" as a command (0x13) and
// "Psionic Storm" as a technology. A zero order byte has a name too, "Move Click".
constexpr Named order_names_listed[] = {
    {0, "Move Click"},
    {6, "Move"},
    {8, "Attack"},
    {14, "Attack Move"},
    {19, "Failed Command"},
    {27, "Infest Command Center"},
    {34, "Repair"},
    {39, "Clear Rally"},
    {40, "Set Rally"},
    {79, "Gather"},
    {112, "Unload (at)"},
    {113, "Yamato"},
    {115, "Lockdown"},
    {119, "Dark Swarm"},
    {120, "Parasite"},
    {121, "Spawn Broodling"},
    {122, "EMP"},
    {126, "Launch Nuke"},
    {132, "Lay Mine"},
    {139, "Comsat Scan"},
    {141, "Defense Matrix"},
    {142, "Psionic Storm"},
    {143, "Recall"},
    {144, "Plague"},
    {145, "Consume"},
    {146, "Ensnare"},
    {147, "Stasis"},
    {148, "Hallucination"},
    {152, "Patrol"},
    {177, "Heal"},
    {180, "Restore"},
    {181, "Disruption Web"},
    {182, "Mind Control"},
    {184, "Feedback"},
    {185, "Optical Flare"},
    {186, "Maelstrom"},
    {192, "Irradiate"},
};

// Numbers missing from the run, such as 18, 45 and 46, read "Unknown". The text in brackets is
// part of the name, so code that compares these strings must include it.
constexpr Named upgrade_names_listed[] = {
    {0, "Terran Infantry Armor"},
    {1, "Terran Vehicle Plating"},
    {2, "Terran Ship Plating"},
    {3, "Zerg Carapace"},
    {4, "Zerg Flyer Carapace"},
    {5, "Protoss Ground Armor"},
    {6, "Protoss Air Armor"},
    {7, "Terran Infantry Weapons"},
    {8, "Terran Vehicle Weapons"},
    {9, "Terran Ship Weapons"},
    {10, "Zerg Melee Attacks"},
    {11, "Zerg Missile Attacks"},
    {12, "Zerg Flyer Attacks"},
    {13, "Protoss Ground Weapons"},
    {14, "Protoss Air Weapons"},
    {15, "Protoss Plasma Shields"},
    {16, "U238 Shells (Marine Range)"},
    {17, "Ion Thrusters (Vulture Speed)"},
    {19, "Titan Reactor (Science Vessel Energy)"},
    {20, "Ocular Implants (Ghost Sight)"},
    {21, "Moebius Reactor (Ghost Energy)"},
    {22, "Apollo Reactor (Wraith Energy)"},
    {23, "Colossus Reactor (Battlecruiser Energy)"},
    {24, "Ventral Sacs (Overlord Transport)"},
    {25, "Antennae (Overlord Sight)"},
    {26, "Pneumatized Carapace (Overlord Speed)"},
    {27, "Metabolic Boost (Zergling Speed)"},
    {28, "Adrenal Glands (Zergling Attack)"},
    {29, "Muscular Augments (Hydralisk Speed)"},
    {30, "Grooved Spines (Hydralisk Range)"},
    {31, "Gametemeiosis (Queen Energy)"},
    {32, "Defiler Energy"},
    {33, "Singularity Charge (Dragoon Range)"},
    {34, "Leg Enhancement (Zealot Speed)"},
    {35, "Scarab Damage"},
    {36, "Reaver Capacity"},
    {37, "Gravitic Drive (Shuttle Speed)"},
    {38, "Sensor Array (Observer Sight)"},
    {39, "Gravitic Booster (Observer Speed)"},
    {40, "Khaydarin Amulet (Templar Energy)"},
    {41, "Apial Sensors (Scout Sight)"},
    {42, "Gravitic Thrusters (Scout Speed)"},
    {43, "Carrier Capacity"},
    {44, "Khaydarin Core (Arbiter Energy)"},
    {47, "Argus Jewel (Corsair Energy)"},
    {49, "Argus Talisman (Dark Templar Energy)"},
    {51, "Caduceus Reactor (Medic Energy)"},
    {52, "Chitinous Plating (Ultralisk Armor)"},
    {53, "Anabolic Synthesis (Ultralisk Speed)"},
    {54, "Charon Boosters (Goliath Range)"},
};

// Shares numbers with the upgrades but not their meanings: 16 is "Consume" here and "U238 Shells
// (Marine Range)" there.
constexpr Named tech_names_listed[] = {
    {0, "Stimpack"},
    {1, "Lockdown"},
    {2, "EMP Shockwave"},
    {3, "Spider Mines"},
    {5, "Siege Tank"},
    {7, "Irradiate"},
    {8, "Yamato Gun"},
    {9, "Cloaking Field"},
    {10, "Personal Cloaking"},
    {11, "Burrow"},
    {13, "Spawn Broodling"},
    {15, "Plague"},
    {16, "Consume"},
    {17, "Ensnare"},
    {19, "Psionic Storm"},
    {20, "Hallucination"},
    {21, "Recall"},
    {22, "Stasis Field"},
    {24, "Restoration"},
    {25, "Disruption Web"},
    {27, "Mind Control"},
    {30, "Optical Flare"},
    {31, "Maelstrom"},
    {32, "Lurker Aspect"},
};

// The codes lie far apart, yet the table made from them is full size, so a lookup stays one index
// with no search.
constexpr Named build_kind_names_listed[] = {
    {25, "Morph"},
    {30, "Build"},
    {31, "Warp"},
    {36, "Addon"},
    {46, "Evolve"},
    {71, "Land"},
};

constexpr Named hotkey_names_listed[] = {
    {0, "Assign"},
    {1, "Select"},
    {2, "Add"},
};

// The indexes repeat the InvalidReason codes by hand: a code added or renumbered there needs the
// same change here, or its text is wrong or "Unknown".
constexpr Named reason_texts_listed[] = {
    {0, "Valid"},
    {1, "Unit queue overflow"},
    {2, "Select without subsequent order"},
    {3, "Unused hotkey assign"},
    {4, "Too close destination points"},
    {5, "Duplication"},
    {6, "Selected group remains unchanged"},
    {7, "Too fast repetition"},
};

}  // namespace

// Filled at compile time, so they are complete before any code that reads them runs.
constexpr NameTable command_names = make_table(command_names_listed);

// A constexpr variable normally has internal linkage. The extern declarations in the included
// header make these tables visible to other files; without them, users of the tables would not
// link.
constexpr NameTable unittype_names = make_table(unittype_names_listed);
constexpr NameTable order_names = make_table(order_names_listed);
constexpr NameTable upgrade_names = make_table(upgrade_names_listed);
constexpr NameTable tech_names = make_table(tech_names_listed);
constexpr NameTable build_kind_names = make_table(build_kind_names_listed);
constexpr NameTable hotkey_names = make_table(hotkey_names_listed);
constexpr NameTable reason_texts = make_table(reason_texts_listed);

std::string_view command_name(std::uint8_t opcode)
{
    // The array's operator[] does not check its index, so this relies on counterpart returning a
    // value below 256.
    return command_names[counterpart(opcode)];
}

}  // namespace vantora
