# The master byte readers: plain C++ over bytes and file handles, with no Qt
# and no media library. The engine builds them into quillmark_readers and the
# fuzz targets link the same list, so a reader that moves or gains a source
# file is changed here once for both.
set(QM_READER_SOURCES
  platform/foundation/ReadOnlyFile.cpp
  ingest/ByteSource.cpp
  ingest/ContainerSniff.cpp
  ingest/Ebml.cpp
  ingest/EsDescriptor.cpp
  ingest/LossyUtf8.cpp
  ingest/MasterCodec.cpp
  ingest/MatroskaFormats.cpp
  ingest/MatroskaLacing.cpp
  ingest/MatroskaReader.cpp
  ingest/MatroskaTracks.cpp
  ingest/MovieAudioInspection.cpp
  ingest/Mp4Atoms.cpp
  ingest/MpegAudio.cpp
  ingest/NalUnits.cpp)

# The fuzz targets: each is fuzz/<name>.cpp with fuzz/MemoryFile.cpp.
set(QM_FUZZ_TARGETS fuzz_matroska fuzz_mp4 fuzz_mpeg)

# The reader library from the sources under `source_dir` (the src/ folder).
function(qm_add_reader_library name source_dir)
  list(TRANSFORM QM_READER_SOURCES PREPEND ${source_dir}/ OUTPUT_VARIABLE sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${source_dir})
  target_link_libraries(${name} PUBLIC fmt::fmt)
endfunction()
