# The system libraries the engine is built on, found through pkg-config with
# imported targets (which get the link order right under --as-needed).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALLEGRO REQUIRED IMPORTED_TARGET
  allegro-5 allegro_font-5 allegro_ttf-5 allegro_image-5 allegro_primitives-5
  allegro_audio-5 allegro_acodec-5)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
# Xlib, for the handler that ends the game when its X server goes away.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_package(OpenGL REQUIRED)
