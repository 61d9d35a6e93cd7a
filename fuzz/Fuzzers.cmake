# The fuzz targets, read by the fuzzers' own build and by the main build, which runs each as a
# test. Each is fuzz/<name>.cpp with its seeds in fuzz/corpus/<name> and its dictionary in
# fuzz/<name>.dict, else fuzz/json.dict.
# The stored documents and the update configuration: the core alone.
set(VANTREL_CORE_FUZZERS PreferencesDocumentFuzzer CursorDestinationDocumentFuzzer StoredValueFuzzer
  UpdateConfigurationFuzzer)
# The release feed: its parser as well.
set(VANTREL_FEED_FUZZERS UpdateFeedFuzzer)
set(VANTREL_FUZZERS ${VANTREL_CORE_FUZZERS} ${VANTREL_FEED_FUZZERS})
