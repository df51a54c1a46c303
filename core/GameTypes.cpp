// Registration of the game's component and asset types with the engine.
namespace vx {}
