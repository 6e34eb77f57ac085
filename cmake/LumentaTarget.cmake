# Settings shared by every target of our own code.
function(lumenta_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    # Records are built with designated initialisers that name only the fields a call is about.
    -Wno-missing-field-initializers
    # GCC 12 reports false overlaps in std::string concatenation at -O3 (GCC bug 105651).
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(LUMENTA_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# With Ninja, the moc step of a target reruns only when a file it already knew
# changed, so a newly globbed Q_OBJECT header stays un-moc'ed until a clean build.
# When the target's list of sources differs from the last configure, drop the
# step's time stamp so the next build runs it again.
function(lumenta_autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  string(SHA256 digest "${sources}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  set(record ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.sources-digest)
  set(previous "")
  if(EXISTS ${record})
    file(READ ${record} previous)
  endif()
  if(NOT previous STREQUAL digest)
    file(REMOVE ${stamp})
    file(WRITE ${record} "${digest}")
  endif()
endfunction()
