# A header-only library of the host serves every target, native or cross. A
# cross build looks for headers in its own root only, and the host's include
# folder must not be added whole (its C library would shadow the target's):
# there a folder of the build tree holds a link to the library's own folder
# alone. `header` is a file of the library, such as CLI/CLI.hpp.
function(fractions_host_headers target header)
  string(MAKE_C_IDENTIFIER "${header}" found)
  find_path(FRACTIONS_HEADERS_${found} ${header} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(root ${FRACTIONS_HEADERS_${found}})
  if(CMAKE_CROSSCOMPILING)
    string(REGEX REPLACE "/.*" "" folder "${header}")
    set(links ${CMAKE_CURRENT_BINARY_DIR}/${target}-host-headers)
    file(MAKE_DIRECTORY ${links})
    file(CREATE_LINK ${root}/${folder} ${links}/${folder} SYMBOLIC)
    target_include_directories(${target} SYSTEM PRIVATE ${links})
  else()
    target_include_directories(${target} SYSTEM PRIVATE ${root})
  endif()
endfunction()
