# The LLVM linker, when it is installed: the program and its ~250 test programs link about three
# times faster than with the GNU linker, and linking is not cached, so every build pays it.
option(LORVANE_LLD "Link with ld.lld when it is installed" ON)
if(LORVANE_LLD)
  find_program(LORVANE_LLD_PROGRAM ld.lld)
  if(LORVANE_LLD_PROGRAM)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld LORVANE_LLD_WORKS)
    if(LORVANE_LLD_WORKS)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()
