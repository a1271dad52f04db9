# The screen and window capture of platform/x11 asks the X server directly (window state).
find_library(OMBRIX_XCB_LIBRARY xcb REQUIRED)
target_link_libraries(platform PUBLIC ${OMBRIX_XCB_LIBRARY})
