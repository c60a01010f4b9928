# lld links the large test programs several times faster than the default linker; use it where
# it is installed and the compiler accepts it, and fall back quietly otherwise.
if(LONGSHOT_USE_LLD)
  include(CheckCXXSourceCompiles)
  find_program(LONGSHOT_LLD NAMES ld.lld ld.lld-14)
  if(LONGSHOT_LLD)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld)
    check_cxx_source_compiles("int main() { return 0; }" LONGSHOT_LINKER_LLD_WORKS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(LONGSHOT_LINKER_LLD_WORKS)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()
