# A static library leaves its undefined symbols to the final link, where every
# library of the program is at hand: linked into lokator, a platform file that
# called into app would link all the same. So each component is also linked
# on its own, every one of its objects with only the libraries it may use,
# into a program that is never run: a call that runs the wrong way (a layer
# into a layer above it or into a tool, a tool into another tool) is then an
# undefined reference, and the build fails.
function(lokator_link_guard component)
  add_executable(${component}_link_guard ${PROJECT_SOURCE_DIR}/cmake/link_guard_main.cpp
    $<TARGET_OBJECTS:${component}>)
  # Exactly what the component says it links, so that the two cannot drift apart.
  target_link_libraries(${component}_link_guard PRIVATE $<TARGET_PROPERTY:${component},LINK_LIBRARIES>)
  set_target_properties(${component}_link_guard PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/link-guards)
endfunction()
