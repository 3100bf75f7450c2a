# A library preloaded in front of ALSA's writes: the sound test makes the
# device fail with it, the sound benchmark times the writes.
add_library(tw_alsa_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/alsa_write_shim.cpp)
target_link_libraries(tw_alsa_shim PRIVATE ALSA::ALSA ${CMAKE_DL_LIBS})
set_property(TEST e2e.test_sound_device APPEND PROPERTY
             ENVIRONMENT "TW_ALSA_SHIM=$<TARGET_FILE:tw_alsa_shim>")
