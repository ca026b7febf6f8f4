# The two C libraries without a CMake package on every system, as INTERFACE
# targets the rest of the build links:
#   tvx_mariadb  MariaDB Connector/C
#   tvx_libzip   libzip
# Found through vcpkg's CMake packages on Windows and pkg-config (Debian's
# -dev packages) on Linux; Connector/C last by its header and import library
# (MariaDB's Windows installer; MARIADB_ROOT names its folder when it is not
# the default one).

find_package(PkgConfig QUIET)

# ---------------------------------------------------------------- Connector/C
add_library(tvx_mariadb INTERFACE)
set(MARIADB_ROOT "" CACHE PATH "Folder of MariaDB Connector/C when it is not found by itself")
find_package(unofficial-libmariadb CONFIG QUIET)
if(NOT TARGET unofficial::libmariadb AND PKG_CONFIG_FOUND)
  pkg_check_modules(MARIADB QUIET IMPORTED_TARGET libmariadb)
endif()

if(TARGET unofficial::libmariadb)
  # vcpkg installs the headers under include/mysql; the code includes <mysql.h>.
  find_path(MARIADB_INCLUDE_DIR NAMES mysql.h PATH_SUFFIXES mysql mariadb REQUIRED)
  target_link_libraries(tvx_mariadb INTERFACE unofficial::libmariadb)
  target_include_directories(tvx_mariadb INTERFACE ${MARIADB_INCLUDE_DIR})
  message(STATUS "MariaDB Connector/C: vcpkg package")
elseif(TARGET PkgConfig::MARIADB)
  target_link_libraries(tvx_mariadb INTERFACE PkgConfig::MARIADB)
  message(STATUS "MariaDB Connector/C: pkg-config ${MARIADB_VERSION}")
else()
  set(_tvx_mariadb_places
    "$ENV{ProgramFiles}/MariaDB/MariaDB Connector C 64-bit"
    "$ENV{ProgramFiles}/MariaDB/MariaDB Connector C")
  find_path(MARIADB_INCLUDE_DIR NAMES mysql.h
    HINTS ${MARIADB_ROOT} PATHS ${_tvx_mariadb_places}
    PATH_SUFFIXES include include/mariadb include/mysql mariadb mysql)
  find_library(MARIADB_LIBRARY NAMES libmariadb mariadb
    HINTS ${MARIADB_ROOT} PATHS ${_tvx_mariadb_places}
    PATH_SUFFIXES lib lib/mariadb)
  if(NOT MARIADB_INCLUDE_DIR OR NOT MARIADB_LIBRARY)
    message(FATAL_ERROR "MariaDB Connector/C not found: install libmariadb-dev (Debian), "
      "vcpkg's libmariadb, or MariaDB Connector/C and pass -DMARIADB_ROOT=<its folder>")
  endif()
  target_include_directories(tvx_mariadb INTERFACE ${MARIADB_INCLUDE_DIR})
  target_link_libraries(tvx_mariadb INTERFACE ${MARIADB_LIBRARY})
  # A Windows import library has its DLL beside it; the install step
  # copies that DLL beside the program.
  if(WIN32)
    get_filename_component(_tvx_mariadb_libdir ${MARIADB_LIBRARY} DIRECTORY)
    find_file(MARIADB_DLL NAMES libmariadb.dll HINTS ${_tvx_mariadb_libdir}
      ${_tvx_mariadb_libdir}/../bin NO_DEFAULT_PATH)
  endif()
  message(STATUS "MariaDB Connector/C: ${MARIADB_LIBRARY}")
endif()

# ---------------------------------------------------------------- libzip
# Linux asks pkg-config first: Debian's libzip CMake package also names the
# zip command-line tools and fails where libzip-tools is not installed.
add_library(tvx_libzip INTERFACE)
if(PKG_CONFIG_FOUND AND NOT WIN32)
  pkg_check_modules(LIBZIP QUIET IMPORTED_TARGET libzip)
endif()
if(TARGET PkgConfig::LIBZIP)
  target_link_libraries(tvx_libzip INTERFACE PkgConfig::LIBZIP)
else()
  find_package(libzip CONFIG REQUIRED)
  target_link_libraries(tvx_libzip INTERFACE libzip::zip)
endif()
