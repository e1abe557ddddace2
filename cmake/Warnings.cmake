# Every target of the project compiles with these warnings; the build is kept free of them.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
