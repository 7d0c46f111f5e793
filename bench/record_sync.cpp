// The cost of syncing each record line: a line of eight stations written by the record file
// writer (fflush and fdatasync, as every cycle does) against the same line only flushed to the
// operating system. The file goes to the working directory, so run it on the disk that takes
// the recordings. CPU time is what a cycle costs the machine; real time is how long the cycle
// waits for the disk (a sample time is 1 s at the shortest).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "recording/RecordFileWriter.h"

namespace {

const std::string Path = "record_sync_bench.txt";
constexpr std::array<int, vidava::recorder::TraceSlots> EightStations{1, 2, 3, 4, 5, 6, 7, 8};

void SyncedLines(benchmark::State& state) {
  vidava::recorder::RecordFileWriter writer;
  writer.Create(Path, EightStations, 1);
  int second = 0;
  for (auto _ : state) {
    for (int n = 1; n <= vidava::recorder::TraceSlots; ++n)
      writer.AppendSampleFields(n, 250 + n, 300);
    writer.WriteRecordLine(second++ % 86400);
  }
  writer.FinishRecordFile();
  std::filesystem::remove(Path);
}

// The same line handed to the operating system only, as lines were written before the sync.
void FlushedLines(benchmark::State& state) {
  std::string line;
  for (int n = 1; n <= vidava::recorder::TraceSlots; ++n)
    line += vidava::recorder::SampleFields(n, 250 + n, 300);
  std::FILE* file = std::fopen(Path.c_str(), "wb");
  int second = 0;
  for (auto _ : state) {
    const std::string text = line + vidava::recorder::TimeStamp(second++ % 86400) + "\r\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
  }
  std::fclose(file);
  std::filesystem::remove(Path);
}

BENCHMARK(SyncedLines)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(FlushedLines)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
