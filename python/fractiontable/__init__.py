"""The table of fractions of a number: every fraction of the chosen set that
comes closer to the number than all before it, in the order an exact walk
finds them. search() gives the rows, best() the last one within bounds,
scale() the degrees of a scale, each with its own search."""
from fractiontable._fractiontable import Degree, Row, Scale, Search, __version__, best, scale, search

__all__ = ["Degree", "Row", "Scale", "Search", "__version__", "best", "scale", "search"]
