# The audio device: only tw_alsa (src/console/alsa_*.cpp) includes ALSA. The
# program shell's sound choice opens it, so the shell links it.
find_package(ALSA REQUIRED)
file(GLOB alsa_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/console/alsa_*.cpp)
add_library(tw_alsa STATIC ${alsa_srcs})
target_include_directories(tw_alsa PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tw_alsa PUBLIC tw_console ALSA::ALSA Threads::Threads)
target_link_libraries(tw_app PUBLIC tw_alsa)
target_link_libraries(tunewright PRIVATE tw_alsa)
