# Warnings apply to the project's own targets; a normal build must stay free of them.
add_library(lorvane_warnings INTERFACE)
target_compile_options(lorvane_warnings INTERFACE -Wall -Wextra -Wshadow)
