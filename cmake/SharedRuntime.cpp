// The shared runtime library's own source: everything in it comes whole from the engine, game
// and tools archives (see SKYLINE_SHARED_RUNTIME in the top CMakeLists.txt).
