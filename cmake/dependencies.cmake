find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(SQLite REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(Tls REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(Media REQUIRED IMPORTED_TARGET sdl2 glesv2 egl freetype2 fontconfig openal libpng)

# The system's interpreter, because it is the one that sees the distribution's PIL and numpy.
set(PELAGRIN_PYTHON /usr/bin/python3 CACHE FILEPATH "Runs the content tools")
