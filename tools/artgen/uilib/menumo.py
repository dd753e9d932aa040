"""MenuMo atlas: the big menu pieces (screen backgrounds, the level-map pieces, the start title)."""

from . import scenery
from .registry import add_frame

A = "MenuMo"

add_frame(A, "MU_Bg_Start", 480, 800, "start-screen background (squad at dawn, camp behind)", scenery.start_bg)
add_frame(A, "MU_Bg_Menu", 480, 800, "background of the hangar and every other menu screen (hangar "
          "interior, steel walls)", scenery.menu_bg)
add_frame(A, "MU_Start_Title", 440, 210, "game title of the start screen (emblem and the name SQUADLINE)",
          scenery.title)
for k in range(4):
    add_frame(A, "MU_Map_%d" % (k + 1), 480, 400,
              "level-map piece %d of 4, bottom to top (stack at y %d in a 480 x 1600 map); the road passes the "
              "level spots listed in docs/art/menus.md" % (k + 1, 400 * k), scenery.map_piece(k))
