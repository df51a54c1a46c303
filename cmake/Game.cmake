# The game's own components: one library over the subsystem folders. The controllers call
# each other in both directions, which is fine inside this single layer.
vx_sources(VX_GAME_SOURCES core garage customisation driving adverts settings)
add_library(vx_game STATIC ${VX_GAME_SOURCES})
target_include_directories(vx_game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_game PUBLIC vx_engine vx_platform PRIVATE vx_options)
