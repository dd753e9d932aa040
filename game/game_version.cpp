// The version string the hosts print; lives with the game library so every
// binary that links the game reports the same one.
namespace squadline {
const char* GameVersion() {
    return SQUADLINE_VERSION;
}
} // namespace squadline
