"""Drawing helpers for the menu and HUD art (private to menus.py)."""
