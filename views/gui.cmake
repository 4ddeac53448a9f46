# The pages that show a replay, on wxWidgets; the report view needs the toolkit's web view.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)

add_library(vantora_views_gui STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/html_view.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/temporary_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/statistics_view.cpp)
target_include_directories(vantora_views_gui PUBLIC ${PROJECT_SOURCE_DIR})
# The framework (defined later, in app/) brings the toolkit's headers and definitions.
target_link_libraries(vantora_views_gui PUBLIC vantora_framework vantora_views_core ${wxWidgets_LIBRARIES})
