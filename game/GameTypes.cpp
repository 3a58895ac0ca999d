// The game's behaviours register themselves; this unit anchors the library.
namespace game {
int gameLibraryAnchor = 0;
}
