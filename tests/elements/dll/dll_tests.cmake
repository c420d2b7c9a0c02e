# The plain-C libraries that the DLL component tests load.
foreach(lib adder bad_init overrun no_entry)
  add_library(zq9_test_${lib} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/elements/dll/${lib}.c)
  set_target_properties(zq9_test_${lib} PROPERTIES PREFIX "" OUTPUT_NAME ${lib} SUFFIX ".so")
  add_dependencies(test_elements zq9_test_${lib})
endforeach()
target_compile_definitions(test_elements PRIVATE
  ZQ9_TEST_DLL_ADDER="$<TARGET_FILE:zq9_test_adder>"
  ZQ9_TEST_DLL_BAD_INIT="$<TARGET_FILE:zq9_test_bad_init>"
  ZQ9_TEST_DLL_OVERRUN="$<TARGET_FILE:zq9_test_overrun>"
  ZQ9_TEST_DLL_NO_ENTRY="$<TARGET_FILE:zq9_test_no_entry>")
