# Settings and the replay catalogue: no GUI toolkit, so they build and test without a display.
find_package(Threads REQUIRED)
add_library(vantora_app_core STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/settings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/replay_catalog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/list_replay_files.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/catalog_text.cpp
)
target_include_directories(vantora_app_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantora_app_core PUBLIC vantora_replay vantora_platform Threads::Threads)
