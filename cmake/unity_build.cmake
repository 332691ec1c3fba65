# Unity builds: each target compiles its sources in batches of eight, one compiler run per
# batch, so the headers every source includes (the platform layers, GoogleTest, the standard
# library) are parsed and their templates generated once per batch rather than once per source.
# Configure with -DCMAKE_UNITY_BUILD=OFF to compile source by source (a quicker rebuild after a
# one-file edit, and a check that every source includes what it uses).
#
# A source is compiled on its own (listed below) when its file-local names meet a neighbour's in
# the same batch: two anonymous-namespace helpers or constants of one name fail to compile, and
# worse, two helpers of one name and different parameters silently become overloads of each
# other. The source that uses ICU is alone too, so a library that links platform/core for
# anything else does not need ICU at run time.
set(CT_UNITY_BUILD_ALONE
  annotation/app/settings/config_list_pages.cpp
  annotation/app/settings/config_pen_pages.cpp
  annotation/app/tests/config_advanced_page_test.cpp
  annotation/app/tests/config_list_pages_test.cpp
  annotation/app/tests/config_pages_user_test.cpp
  annotation/app/tests/list_popups_test.cpp
  annotation/app/tests/pen_preview_test.cpp
  annotation/common/tests/common_fn_test.cpp
  base/tests/point_f_list_test.cpp
  boardctrl/canvas/shape_recognition.cpp
  boardctrl/document/cont_reundo.cpp
  boardctrl/expression/string_functions.cpp
  boardctrl/expression/tests/chinese_numerals_test.cpp
  boardctrl/expression/tests/functions_test.cpp
  boardctrl/expression/tests/operators_test.cpp
  boardctrl/model/page_prop.cpp
  boardctrl/model/page_reveal.cpp
  boardctrl/model/tests/container_test.cpp
  boardctrl/model/tests/page_reveal_test.cpp
  boardctrl/model/tests/page_spotlight_test.cpp
  boardctrl/model/tests/table_meta_test.cpp
  hubdeck/tests/screen_mark_command_test.cpp
  hubdeck/tests/screen_mark_form_test.cpp
  keypadsdk/device/base_lists.cpp
  keypadsdk/device/exam_data.cpp
  keypadsdk/device/keypad_data_writes.cpp
  keypadsdk/device/keypad_upgrade.cpp
  keypadsdk/device/tests/base_firmware_test.cpp
  keypadsdk/device/tests/exam_answer_keys_test.cpp
  keypadsdk/device/tests/firmware_frames_test.cpp
  keypadsdk/device/tests/keypad_data_writes_test.cpp
  keypadsdk/device/tests/keypad_param_test.cpp
  keypadsdk/device/tests/keypad_upgrade_k7_test.cpp
  keypadsdk/device/tests/keypad_upgrade_test.cpp
  keypadsdk/remote/tests/remote_service_test.cpp
  keypadsdk/voice/tests/keypad_audio_output_test.cpp
  keypadsdk/voice/tests/keypad_picture_test.cpp
  pen/ap/tests/ap_server_test.cpp
  platform/core/locale_compare.cpp
  platform/gdiplus/src/region.cpp
  platform/richtext/rtf_reader.cpp
  platform/rtti/persistent.cpp
  platform/vcl/display.cpp
  platform/vcl/jpeg_image.cpp
  platform/vcl/tests/picture_test.cpp
  platform/win/display.cpp
  platform/win/touch.cpp
  platform/x11/x_display.cpp
  tools/unpackdeck/tests/hostile_archives_test.cpp
)

# Called once every module is added: marks each listed source in the folder of the module that
# compiles it (the nearest folder above it with a CMakeLists.txt).
function(ct_apply_unity_build_alone)
  foreach(file IN LISTS CT_UNITY_BUILD_ALONE)
    set(path ${PROJECT_SOURCE_DIR}/${file})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "cmake/unity_build.cmake lists ${file}, which does not exist")
    endif()
    get_filename_component(dir ${path} DIRECTORY)
    while(NOT EXISTS ${dir}/CMakeLists.txt)
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    set_source_files_properties(${path} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
