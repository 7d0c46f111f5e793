# cmake -D CLOSURES=<file> -D PROGRAM=<vidava-record> -P CheckLinks.cmake
# Fails when a headless target's link closure holds Qt Widgets or libjpeg, or when PROGRAM
# loads libQt6Widgets or libjpeg.
cmake_minimum_required(VERSION 3.25)
set(forbidden_targets Qt6::Widgets JPEG::JPEG)
set(forbidden_libraries libQt6Widgets libjpeg)
set(failures "")

file(STRINGS ${CLOSURES} rows)
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^:]+): (.*)$" _ "${row}")
  set(target ${CMAKE_MATCH_1})
  string(REPLACE " " ";" closure "${CMAKE_MATCH_2}")
  foreach(lib IN LISTS forbidden_targets)
    if(lib IN_LIST closure)
      string(APPEND failures "${target} links ${lib}\n")
    endif()
  endforeach()
endforeach()

execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  string(APPEND failures "ldd ${PROGRAM} failed\n")
endif()
foreach(lib IN LISTS forbidden_libraries)
  if(loaded MATCHES "(^|[\n\t /])${lib}[.]")
    string(APPEND failures "${PROGRAM} loads ${lib}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "No headless target links Qt Widgets or libjpeg")
