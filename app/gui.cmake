# The windows of the program, on wxWidgets.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS xrc xml core base)

# The toolkit's build settings, for every target that includes its headers.
add_library(vantora_wx INTERFACE)
target_include_directories(vantora_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(vantora_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(vantora_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(vantora_wx INTERFACE ${wxWidgets_LIBRARIES})

# The pictures are drawn by our own program at build time; the templates and pictures are then
# compiled into the program, so that a copy of it needs no files beside it.
set(resources_dir ${PROJECT_SOURCE_DIR}/resources)
add_executable(vantora_draw_images ${resources_dir}/draw_images.cpp)
set(drawn_images ${CMAKE_CURRENT_BINARY_DIR}/resources/105.bmp ${CMAKE_CURRENT_BINARY_DIR}/resources/109.ico)
add_custom_command(
  OUTPUT ${drawn_images}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/resources
  COMMAND vantora_draw_images ${CMAKE_CURRENT_BINARY_DIR}/resources
  DEPENDS vantora_draw_images
  COMMENT "Drawing the About picture and the icon")
file(GLOB templates CONFIGURE_DEPENDS ${resources_dir}/*.xrc)
set(resource_files ${templates} ${drawn_images})
string(REPLACE ";" "|" resource_list "${resource_files}")
set(embedded_source ${CMAKE_CURRENT_BINARY_DIR}/embedded_files.cpp)
add_custom_command(
  OUTPUT ${embedded_source}
  COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${embedded_source}" "-DINPUTS=${resource_list}" -P ${resources_dir}/embed.cmake
  DEPENDS ${resource_files} ${resources_dir}/embed.cmake
  COMMENT "Embedding the dialog templates and pictures"
  VERBATIM)

# The window framework: windows, dialog pages, the tab host, the placeholder classes, resources.
add_library(vantora_framework STATIC
  window.cpp
  custom_window.cpp
  dialog_view.cpp
  dark_dialog_view.cpp
  tab_host.cpp
  placeholder_windows.cpp
  model_list.cpp
  display_text.cpp
  dialog_seams.cpp
  resources.cpp
  ${embedded_source})
target_include_directories(vantora_framework PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantora_framework PUBLIC vantora_wx)

# The main window and the pages it holds.
add_library(vantora_shell STATIC
  main_window.cpp)
target_include_directories(vantora_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantora_shell PUBLIC vantora_framework vantora_replay vantora_app_core vantora_views_gui)

# The program.
add_executable(vantora main.cpp)
target_link_libraries(vantora PRIVATE vantora_shell)
set_target_properties(vantora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTORA_PROGRAM_DIR})
