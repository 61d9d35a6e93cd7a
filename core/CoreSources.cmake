# The core's sources, relative to core/, for the main build and the fuzzers' clang build. The
# fuzzers build the preference model, its stores and the text helpers, which is what they fuzz;
# clang 14 cannot build the coroutines of the placement algorithms with the fuzzers' sanitizers.
set(VANTREL_CORE_PREFERENCE_SOURCES
  UserDefaults.h UserDefaults.cpp
  MemoryUserDefaults.h MemoryUserDefaults.cpp
  SettingsFileUserDefaults.h SettingsFileUserDefaults.cpp
  StrictJson.h StrictJson.cpp
  JsonDocumentStore.h
  ShortcutBinding.h ShortcutBinding.cpp
  ShortcutRegistration.h
  LauncherPlacement.h LauncherPlacement.cpp
  LauncherPreferences.h LauncherPreferences.cpp
  PreferencesStore.h PreferencesStore.cpp
  FavoriteAppsStore.h FavoriteAppsStore.cpp
  CursorDestination.h CursorDestination.cpp
  LanguagePreference.h LanguagePreference.cpp
  PlaceholderText.h PlaceholderText.cpp
  AsciiText.h
  UpdateConfiguration.h UpdateConfiguration.cpp
)
set(VANTREL_CORE_PLACEMENT_SOURCES
  Geometry.h
  Subscription.h
  TypedFailure.h
  WindowGeometry.h WindowGeometry.cpp
  WindowFitting.h WindowFitting.cpp
  PlacementVerification.h PlacementVerification.cpp
  FullscreenExit.h FullscreenExit.cpp
  WindowMatcher.h WindowMatcher.cpp
  ChromeWindowTitle.h ChromeWindowTitle.cpp
  WindowGridNavigation.h WindowGridNavigation.cpp
  WindowOpening.h WindowOpening.cpp
  WindowReturnPlacement.h WindowReturnPlacement.cpp
  WindowReturnHistory.h
  WindowReturnVerification.h WindowReturnVerification.cpp
  runtime/Task.h
  runtime/Cancellation.h
  runtime/Executor.h
  runtime/Sleep.h runtime/Sleep.cpp
  runtime/Spawn.h runtime/Spawn.cpp
  runtime/VirtualClock.h runtime/VirtualClock.cpp
)
