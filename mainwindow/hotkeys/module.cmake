# The hotkeys' key source sends keys through the X server's XTest extension.
find_library(OMBRIX_XCB_XTEST_LIBRARY xcb-xtest REQUIRED)
target_link_libraries(hotkeys PUBLIC ${OMBRIX_XCB_XTEST_LIBRARY})
