# The application's version and build number, settings of the build: the application reports
# them (src/platform) and the Windows executable carries them in its version resource.
set(VG_VERSION "2.8.0" CACHE STRING "Version of the application")
set(VG_BUILD "77" CACHE STRING "Build number of the application")
