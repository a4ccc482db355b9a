# Applies VESTIQUARION_SANITIZE (a list such as address;undefined) to every target of the build.
if(VESTIQUARION_SANITIZE)
  list(JOIN VESTIQUARION_SANITIZE "," sanitizers)
  add_compile_options(-fsanitize=${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${sanitizers})
endif()
