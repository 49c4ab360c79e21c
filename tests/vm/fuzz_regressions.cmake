# Faults the fuzz targets (tests/fuzz) found, each kept as a test.
vell_test(vm_fuzz_regressions_test SOURCES fuzz_regressions_test.cpp LIBS vell_vm vell_test_support)
