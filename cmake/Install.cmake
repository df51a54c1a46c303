# `cmake --install <build> --prefix <prefix>` gives a game that runs from anywhere:
#   <prefix>/bin/                      the game, the headless runner, vxsave, the time endpoint
#   <prefix>/share/vxdrive/            the content; the programs find it from their own place
#   <prefix>/share/applications/       the launcher's desktop file
#   <prefix>/share/metainfo/           the software centre's description
#   <prefix>/share/icons/hicolor/256x256/apps/   the icon (drawn by tools/garageart)
# The folders are fixed (bin, share) because the programs look for ../share/vxdrive.
set(VX_APP_ID org.vxdrive.VXDrive)
foreach(program vxdrive vxdrive-headless vxsave vxdrive-timeserver)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/vxdrive)
install(FILES ${CMAKE_SOURCE_DIR}/app/game/${VX_APP_ID}.desktop DESTINATION share/applications)
configure_file(${CMAKE_SOURCE_DIR}/app/game/${VX_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${VX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/content/Resources/Garage/Icons/AppIcon.png
        DESTINATION share/icons/hicolor/256x256/apps RENAME ${VX_APP_ID}.png)
