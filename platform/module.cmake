# The screen and window capture of platform/x11 asks the X server directly (window state), reads
# the cursor through XFixes and the screen through shared memory.
find_library(OMBRIX_XCB_LIBRARY xcb REQUIRED)
find_library(OMBRIX_XCB_XFIXES_LIBRARY xcb-xfixes REQUIRED)
find_library(OMBRIX_XCB_SHM_LIBRARY xcb-shm REQUIRED)
target_link_libraries(platform PUBLIC ${OMBRIX_XCB_LIBRARY} ${OMBRIX_XCB_XFIXES_LIBRARY} ${OMBRIX_XCB_SHM_LIBRARY})
# The transfer to a picture editor and the hotkeys' key source press keys through the XTEST extension.
find_library(OMBRIX_XCB_XTEST_LIBRARY xcb-xtest REQUIRED)
target_link_libraries(platform PUBLIC ${OMBRIX_XCB_XTEST_LIBRARY})
# The hotkeys see presses shorter than their polling interval through XInput 2 raw key events.
find_library(OMBRIX_XCB_XINPUT_LIBRARY xcb-xinput REQUIRED)
target_link_libraries(platform PUBLIC ${OMBRIX_XCB_XINPUT_LIBRARY})
# JPEGs are decoded through the JPEG library's own row loop, which a stop can end between rows.
find_package(JPEG REQUIRED)
target_link_libraries(platform PRIVATE JPEG::JPEG)
