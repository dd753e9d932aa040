"""Private helpers of battlefx.py: SVG building and the battle art families."""
