#pragma once
// Small helpers the scenes share.

// Drops the sprite frames and textures nothing uses any more.
void PurgeUnusedPictures();
// Loads atlases into the sprite-frame cache, in order.
void LoadAtlases(const char* const* plists, int count);
