// The shared ground of the results program's fuzz targets: a race folder of their own
// made from the sample race (the current folder), a fresh virtual console fed with the
// answers for every input, and the stops turned into exceptions, so that one input runs
// one operation and comes back, whichever way the operation ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// Once per process: the race folder with the sample race, no graphical session, an editor
// that does nothing, the stops as exceptions.
void set_up_race_folder();

// The input cut at every separator line "~~~~" (the line alone, any line end) into at
// most `count` parts; the last part keeps the rest.
std::vector<std::string> split_input(const std::uint8_t* data, std::size_t size, std::size_t count);

// Writes bytes as they are / puts back a file of the sample race / removes a file.
void write_file(const std::string& name, const std::string& bytes);
void restore_sample_file(const std::string& name);
void remove_if_there(const std::string& name);
// A file's bytes ("" when it is not there).
std::string read_file(const std::string& name);

// Runs the operation on a fresh console with the keys fed. Back to the main menu, a stop,
// and a question the keys did not answer all end the run; every stream is closed after.
void run(const std::function<void()>& operation, const std::string& keys);

}  // namespace fuzz
