if(LORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer for the tests of the threads that hand pictures to the GUI (.ci/run builds only
# those targets); it cannot be combined with AddressSanitizer.
if(LORVANE_TSAN)
  if(LORVANE_SANITIZE)
    message(FATAL_ERROR "LORVANE_TSAN and LORVANE_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
