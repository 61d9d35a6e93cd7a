# The release-feed parser's sources, relative to platform/updater/: QtCore and the core alone, so the
# fuzzers' clang build compiles the same list.
set(VANTREL_UPDATE_FEED_SOURCES
  UpdateFeed.h UpdateFeed.cpp
  UpdaterTexts.h UpdaterTexts.cpp
)
