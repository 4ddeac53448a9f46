#include "platform/dcl_explode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace vantora {
namespace {

// One entry of a decoding table: the symbol that the looked-at bits begin with, and the length
// of its code.
struct Code {
    std::uint8_t symbol;
    std::uint8_t length;
};

// The format's three fixed prefix codes are canonical: codes are handed out in order of length,
// and within one length in order of symbol; in the stream each code is sent first bit first with
// every bit inverted. The table is indexed by the next `Bits` stream bits, the first of them in
// the lowest place; a code of length n fills every entry whose low n bits are its stream bits.
template <std::size_t Bits, std::size_t Symbols>
constexpr std::array<Code, std::size_t{1} << Bits> make_table(const std::array<std::uint8_t, Symbols>& lengths)
{
    std::array<Code, std::size_t{1} << Bits> table{};
    std::uint32_t code = 0;
    for (std::uint32_t length = 1; length <= Bits; ++length) {
        for (std::size_t symbol = 0; symbol < Symbols; ++symbol) {
            if (lengths[symbol] != length)
                continue;
            std::uint32_t stream = 0;
            for (std::uint32_t bit = 0; bit < length; ++bit)
                stream |= ((~code >> (length - 1 - bit)) & 1u) << bit;
            for (std::uint32_t index = stream; index < table.size(); index += 1u << length)
                table[index] = Code{static_cast<std::uint8_t>(symbol), static_cast<std::uint8_t>(length)};
            ++code;
        }
        code <<= 1;
    }
    return table;
}

// A code fills its table when every entry is reached, so that no bit pattern is undecodable.
template <std::size_t N>
constexpr bool complete(const std::array<Code, N>& table)
{
    return std::all_of(table.begin(), table.end(), [](Code c) { return c.length != 0; });
}

// Code lengths of the coded literals, by byte value.
constexpr std::array<std::uint8_t, 256> literal_lengths = {
    11, 12, 12, 12, 12, 12, 12, 12, 12,  8,  7, 12, 12,  7, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,
     4, 10,  8, 12, 10, 12, 10,  8,  7,  7,  8,  9,  7,  6,  7,  8,
     7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8, 12, 11,  7,  9, 11,
    12,  6,  7,  6,  6,  5,  7,  8,  8,  6, 11,  9,  6,  7,  6,  6,
     7, 11,  6,  6,  6,  7,  9,  8,  9,  9, 11,  8, 11,  9, 12,  8,
    12,  5,  6,  6,  6,  5,  6,  6,  6,  5, 11,  7,  5,  6,  5,  5,
     6, 10,  5,  5,  5,  5,  8,  7,  8,  8, 10, 11, 11, 12, 12, 12,
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
};

// Code lengths of the sixteen length symbols, and what each stands for: a base length and the
// number of extra bits added to it.
constexpr std::array<std::uint8_t, 16> length_lengths = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr std::array<std::uint16_t, 16> length_base = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<std::uint8_t, 16> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// Code lengths of the 64 symbols that give the high part of a distance.
constexpr std::array<std::uint8_t, 64> distance_lengths = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

constexpr auto literal_table = make_table<13>(literal_lengths);
constexpr auto length_table = make_table<7>(length_lengths);
constexpr auto distance_table = make_table<8>(distance_lengths);
static_assert(complete(literal_table) && complete(length_table) && complete(distance_table));

// A copy's length and its distance, each in one look-up of the next bits. An entry holds the
// value in its low 12 bits and the number of bits it takes in its top 4. The length table is
// indexed by the 8 bits behind the copy's flag bit and takes that bit too; an entry of length 0
// takes only the flag: its code and extra bits do not fit the 8 looked at (only lengths from 24
// up), and they are decoded step by step instead. A distance table is made for each number of
// low bits, from the code of the high part and the low bits behind it; its value is the
// distance - 1.
constexpr std::uint32_t length_lookup_bits = 8;
constexpr std::uint16_t entry(std::uint32_t value, std::uint32_t bits)
{
    return static_cast<std::uint16_t>(value | bits << 12);
}

constexpr std::array<std::uint16_t, std::size_t{1} << length_lookup_bits> make_length_lookup()
{
    std::array<std::uint16_t, std::size_t{1} << length_lookup_bits> table{};
    for (std::uint32_t index = 0; index < table.size(); ++index) {
        const Code code = length_table[index & (length_table.size() - 1)];
        const std::uint32_t extra = length_extra[code.symbol];
        table[index] = code.length + extra <= length_lookup_bits
                           ? entry(length_base[code.symbol] + ((index >> code.length) & ((1u << extra) - 1)),
                                   1 + code.length + extra)
                           : entry(0, 1);
    }
    return table;
}

template <std::uint32_t low_bits>
constexpr std::array<std::uint16_t, std::size_t{1} << (8 + low_bits)> make_distance_lookup()
{
    std::array<std::uint16_t, std::size_t{1} << (8 + low_bits)> table{};
    for (std::uint32_t index = 0; index < table.size(); ++index) {
        const Code code = distance_table[index & 0xFF];
        table[index] = entry((std::uint32_t{code.symbol} << low_bits) + ((index >> code.length) & ((1u << low_bits) - 1)),
                             code.length + low_bits);
    }
    return table;
}

constexpr auto length_lookup = make_length_lookup();
constexpr auto distance_lookup_2 = make_distance_lookup<2>();
constexpr auto distance_lookup_4 = make_distance_lookup<4>();
constexpr auto distance_lookup_5 = make_distance_lookup<5>();
constexpr auto distance_lookup_6 = make_distance_lookup<6>();

constexpr std::uint32_t end_of_stream = 519;  // the longest length stands for the end
constexpr std::uint32_t longest_copy = end_of_stream - 1;

// The work area: compressed input as the read callback gave it, and the output window, which
// holds the last dictionary-size bytes of output (the reach of a copy) in front of the bytes
// decoded since the last write. Once a symbol leaves the window filled up to the flush mark, the
// new bytes go to the write callback in one piece and the window slides; a whole 8 KiB replay
// chunk fits before that. Copies may run up to copy_slack bytes past their end.
constexpr std::uint32_t input_size = 2048;
constexpr std::uint32_t window_size = 10240;
constexpr std::uint32_t copy_slack = 8;
constexpr std::uint32_t flush_mark = window_size - longest_copy - copy_slack;
static_assert(flush_mark > 4096, "a full window holds more than the largest dictionary");

struct WorkArea {
    std::uint8_t input[input_size];
    std::uint8_t window[window_size];
};
static_assert(sizeof(WorkArea) <= dcl_work_area_size);
static_assert(alignof(WorkArea) == 1, "the caller's work area may have any alignment");

// Decoder state: the input cursor, a bit buffer that is refilled by bytes (its first stream bit
// in the lowest place), and the output position in the window. `bit_count` is signed: a symbol
// is taken apart first and checked once afterwards, so running past the input shows as a
// negative count (the missing bits read as zeros until then).
// The record itself lives on the stack for the one call, beside the work area that holds the
// buffers: there the compiler keeps its fields in registers, which it cannot do for fields in
// memory that the callbacks might reach (measured about a fifth slower).
class Decoder {
public:
    Decoder(DclRead read, DclWrite write, void* context, WorkArea& area)
        : read_(read), write_(write), context_(context), area_(area)
    {
    }

    int run();

private:
    // The symbols up to the end-of-stream code, for one literal mode and dictionary size.
    template <bool coded_literals, std::uint32_t dictionary_bits>
    int decode_symbols();
    template <bool coded_literals>
    int decode_symbols(std::uint32_t dictionary_bits);

    // Tops the bit buffer up to at least 56 bits, or to what is left of the input. Where the
    // buffer holds eight more bytes they are loaded at once; the bytes beyond those counted are
    // loaded again by the next refill, at the same places, so or-ing them in twice is harmless.
    void refill()
    {
        if (end_ - next_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next_, sizeof word);  // byte order: the format is little-endian
            bit_buffer_ |= word << bit_count_;
            next_ += (63 - bit_count_) >> 3;
            bit_count_ |= 56;
            return;
        }
        while (bit_count_ <= 56 && (next_ != end_ || fetch())) {
            bit_buffer_ |= std::uint64_t{*next_++} << bit_count_;
            bit_count_ += 8;
        }
    }

    // Asks the read callback for the next piece of input; false at its end.
    bool fetch()
    {
        if (input_done_)
            return false;
        const std::uint32_t got = std::min(read_(area_.input, input_size, context_), input_size);
        input_done_ = got == 0;
        next_ = area_.input;
        end_ = area_.input + got;
        return got != 0;
    }

    std::uint32_t bits(std::uint32_t n)
    {
        const auto value = static_cast<std::uint32_t>(bit_buffer_ & ((std::uint64_t{1} << n) - 1));
        bit_buffer_ >>= n;
        bit_count_ -= static_cast<int>(n);
        return value;
    }

    // A value of a look-up table (see entry) indexed by the next bits under `mask`, from the
    // `skipped` bit on.
    std::uint32_t look_up(const std::uint16_t* table, std::uint32_t mask, std::uint32_t skipped = 0)
    {
        const std::uint32_t found = table[(bit_buffer_ >> skipped) & mask];
        bit_buffer_ >>= found >> 12;
        bit_count_ -= static_cast<int>(found >> 12);
        return found & 0xFFF;
    }

    template <std::size_t N>
    std::uint32_t decode(const std::array<Code, N>& table)
    {
        const Code code = table[bit_buffer_ & (N - 1)];
        bit_buffer_ >>= code.length;
        bit_count_ -= code.length;
        return code.symbol;
    }

    // Hands the bytes decoded since the last write to the callback.
    void write_out()
    {
        if (out_ > written_)
            write_(area_.window + written_, out_ - written_, context_);
        written_ = out_;
    }

    // Once the window is filled up to the flush mark, hands its new bytes over and slides it.
    void slide_when_full()
    {
        if (out_ >= flush_mark) {
            write_out();
            slide();
        }
    }

    // Makes room in a full window, keeping the last dictionary-size bytes at its front.
    void slide()
    {
        std::memmove(area_.window, area_.window + out_ - dictionary_size_, dictionary_size_);
        out_ = dictionary_size_;
        written_ = out_;
    }

    void copy(std::uint32_t distance, std::uint32_t length)
    {
        std::uint8_t* to = area_.window + out_;
        const std::uint8_t* from = to - distance;
        out_ += length;
        if (distance >= 8) {
            // Eight bytes at a time: each piece reads only bytes that are already in place.
            for (std::uint32_t i = 0; i < length; i += 8)
                std::memcpy(to + i, from + i, 8);
            return;
        }
        // A nearer copy repeats a pattern of `distance` bytes, which repeats as well at the first
        // multiple of the distance that is 8 or more: once that many bytes are in place, one at a
        // time, the rest goes eight at a time from that far back.
        const std::uint32_t period = distance * ((8 + distance - 1) / distance);
        const std::uint32_t one_by_one = std::min(length, period);
        std::uint32_t i = 0;
        for (; i < one_by_one; ++i)
            to[i] = from[i];
        for (; i < length; i += 8)
            std::memcpy(to + i, to + i - period, 8);
    }

    DclRead read_;
    DclWrite write_;
    void* context_;
    WorkArea& area_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool input_done_ = false;
    std::uint64_t bit_buffer_ = 0;
    int bit_count_ = 0;
    std::uint32_t out_ = 0;      // next output position in the window
    std::uint32_t written_ = 0;  // window bytes before this have gone to the write callback
    std::uint32_t dictionary_size_ = 0;
};

// The stream: two header bytes, then a bit stream whose bits are taken from each byte lowest
// first; a number of several bits arrives lowest bit first, a prefix code first bit first
// (inverted, see make_table).
//   byte 0  literal mode: 0 = a literal is 8 plain bits, 1 = it is coded with the literal code
//   byte 1  dictionary size d: 4, 5, 6 for 1024, 2048, 4096 bytes (64 << d)
// Then symbols up to the end-of-stream code, each introduced by one bit:
//   0  a literal byte: 8 bits, or a literal code
//   1  a copy: a length code and its extra bits give the length (2 to 518; 519 ends the
//      stream); then a distance code gives the distance's high part and a plain number its low
//      part, of 2 bits for length 2 and of d bits otherwise; the copy starts
//      (high << low bits) + low + 1 bytes back and may overlap the bytes it writes.
// Every bit pattern decodes to some symbol; the failures are a header byte out of range, a copy
// reaching back before the first byte of output, and a stream that ends before its end-of-stream
// code. Bytes after that code are not looked at.
int Decoder::run()
{
    refill();
    const std::uint32_t literal_mode = bits(8);
    const std::uint32_t dictionary_bits = bits(8);
    if (bit_count_ < 0)
        return dcl_truncated_input;
    if (literal_mode > 1)
        return dcl_bad_literal_mode;
    if (dictionary_bits < 4 || dictionary_bits > 6)
        return dcl_bad_dictionary_size;
    dictionary_size_ = 64u << dictionary_bits;
    return literal_mode ? decode_symbols<true>(dictionary_bits) : decode_symbols<false>(dictionary_bits);
}

template <bool coded_literals>
int Decoder::decode_symbols(std::uint32_t dictionary_bits)
{
    switch (dictionary_bits) {
    case 4:
        return decode_symbols<coded_literals, 4>();
    case 5:
        return decode_symbols<coded_literals, 5>();
    default:
        return decode_symbols<coded_literals, 6>();
    }
}

// The mode and the dictionary size are template arguments so that the loop tests them nowhere.
// In the plain mode a literal is its flag bit and eight bits, nine in all; the next four symbols
// are looked at together and as many of them as are literals (counted without a branch) are
// taken at once, so that a copy between a few literals does not cost a mispredicted branch for
// each of them. Fewer than four literals mean that a copy follows, which takes at most 30 bits
// (flag, length code and extra bits, distance code and low bits): the buffer is topped up for it
// when it holds less. A refill at the top leaves at least 56 bits, enough for four literals.
template <bool coded_literals, std::uint32_t dictionary_bits>
int Decoder::decode_symbols()
{
    constexpr const std::uint16_t* distance_lookup = dictionary_bits == 4   ? distance_lookup_4.data()
                                                     : dictionary_bits == 5 ? distance_lookup_5.data()
                                                                            : distance_lookup_6.data();
    constexpr std::uint32_t distance_mask = (1u << (8 + dictionary_bits)) - 1;
    for (;; slide_when_full()) {
        if (bit_count_ < 48)
            refill();
        if constexpr (coded_literals) {
            if ((bit_buffer_ & 1) == 0) {
                bits(1);
                const std::uint32_t literal = decode(literal_table);
                if (bit_count_ < 0)
                    return dcl_truncated_input;
                area_.window[out_++] = static_cast<std::uint8_t>(literal);
                continue;
            }
        } else {
            const std::uint64_t next = bit_buffer_;
            std::uint8_t* to = area_.window + out_;
            to[0] = static_cast<std::uint8_t>(next >> 1);
            to[1] = static_cast<std::uint8_t>(next >> 10);
            to[2] = static_cast<std::uint8_t>(next >> 19);
            to[3] = static_cast<std::uint8_t>(next >> 28);
            const auto first = static_cast<std::uint32_t>(~next & 1);
            const auto second = static_cast<std::uint32_t>(first & ~(next >> 9) & 1);
            const auto third = static_cast<std::uint32_t>(second & ~(next >> 18) & 1);
            const auto fourth = static_cast<std::uint32_t>(third & ~(next >> 27) & 1);
            const std::uint32_t literals = first + second + third + fourth;
            bits(9 * literals);
            out_ += literals;
            if (bit_count_ < 0)
                return dcl_truncated_input;
            if (literals == 4)
                continue;
            if (bit_count_ < 30)
                refill();
        }
        std::uint32_t length = look_up(length_lookup.data(), length_lookup.size() - 1, 1);
        if (length == 0) {
            const std::uint32_t symbol = decode(length_table);
            length = length_base[symbol] + bits(length_extra[symbol]);
            if (length == end_of_stream) {
                if (bit_count_ < 0)
                    return dcl_truncated_input;
                write_out();
                return dcl_ok;
            }
        }
        // A copy of two bytes has two low bits of distance, every other copy the dictionary's.
        const bool short_copy = length == 2;
        const std::uint32_t distance = look_up(short_copy ? distance_lookup_2.data() : distance_lookup,
                                               short_copy ? distance_lookup_2.size() - 1 : distance_mask) +
                                       1;
        if (bit_count_ < 0)
            return dcl_truncated_input;
        if (distance > out_)
            return dcl_distance_too_far;
        copy(distance, length);
    }
}

}  // namespace

int dcl_explode(DclRead read, DclWrite write, void* work_area, void* context)
{
    auto* area = ::new (work_area) WorkArea;
    return Decoder(read, write, context, *area).run();
}

}  // namespace vantora
