// Any bytes read as an options file: a file shorter than 204 bytes changes nothing; any other
// gives the option set its first 204 bytes, and its line shape when it has one, as stored.
#include <cstdlib>

#include "files/optionsfile.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    Model model = FuzzWorkingState();
    model.Options.UseGLSum = static_cast<Flag>(size % 2 == 0 ? True : False);
    const std::string options = OptionsFileImage(model.Options);
    const std::string state = FuzzStateImage(model);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool read = ReadOptionsBytes(model, bytes);
    std::string expected = options;
    if (size >= OptionsFileSize - 2) expected.replace(0, OptionsFileSize - 2, bytes.substr(0, OptionsFileSize - 2));
    if (size >= OptionsFileSize) expected.replace(OptionsFileSize - 2, 2, bytes.substr(OptionsFileSize - 2, 2));
    if (read != (size >= OptionsFileSize - 2) || OptionsFileImage(model.Options) != expected) std::abort();
    if (FuzzStateImage(model) != state) std::abort();
    AbortUnlessSound(model);
    return 0;
}
