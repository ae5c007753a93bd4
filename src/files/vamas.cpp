// VAMAS files (ISO 14976): one value a line, its meaning fixed by its place and by the values
// before it. The header gives the experiment mode, the scan mode, the experimental variables
// and which block parameters later blocks carry; each block then gives its technique, source
// energy, labels, abscissa and its ordinate values, several columns interleaved.
#include <array>
#include <cmath>
#include <initializer_list>

#include "files/spectrumfile.h"
#include "model/numtext.h"

namespace corvane {

namespace {

constexpr int BlockParameters = 40;

bool OneOf(std::string_view value, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (value == w) return true;
    return false;
}

bool IsExperimentMode(std::string_view m) {
    return OneOf(m, {"MAP", "MAPDP", "MAPSV", "MAPSVDP", "NORM", "SDP", "SDPSV", "SEM", "NOEXP"});
}

bool IsScanMode(std::string_view m) { return OneOf(m, {"REGULAR", "IRREGULAR", "MAPPING"}); }

bool IsTechnique(std::string_view t) {
    return OneOf(t, {"AES diff", "AES dir", "EDX", "ELS", "FABMS", "FABMS energy spec", "ISS", "SIMS",
                     "SIMS energy spec", "SNMS", "SNMS energy spec", "UPS", "XPS", "XRF"});
}

bool Contains(std::string_view text, std::string_view word) {
    // case-insensitive
    if (word.size() > text.size()) return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool match = true;
        for (std::size_t j = 0; j < word.size() && match; ++j) {
            const char a = text[i + j], b = word[j];
            match = (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
        }
        if (match) return true;
    }
    return false;
}

struct Header {
    std::string mode, scan;
    long long variables = 0;
    long long futureBlockEntries = 0;
    std::array<bool, BlockParameters + 1> included{};  // 1 to 40, for blocks after the first
};

// What a block carries, kept from block to block: a later block may leave a parameter out,
// and then it has the value of the block before.
struct BlockState {
    std::string technique;
    double sourceEnergy = 0;
    std::string species, transition;
    std::string abscissaLabel;
    double start = 0, step = 0;
    long long columns = 0;
    std::string firstColumnLabel;
};

class VamasReader {
public:
    explicit VamasReader(std::string_view text) : in(WithoutByteOrderMark(text)) {}

    SpectrumFile read();

private:
    std::optional<std::string_view> line() { return in.line(); }
    std::optional<long long> integer();
    std::optional<double> number();
    bool skip(long long n) { return n >= 0 && in.skip(n); }
    bool readHeaderAfterIdentifiers(int identifierLines, Header& h);
    bool readHeader(Header& h);
    bool readBlock(const Header& h, bool first, BlockState& s, SpectrumBlock& block, bool& isXps);
    bool readBlockParameters(const Header& h, bool first, BlockState& s);
    bool readOrdinates(const Header& h, const BlockState& s, SpectrumBlock& block, bool keep);
    bool atEndOfExperiment();

    LineReader in;
    int blockNumber = 0;                    // the block being read, from 1
    std::string refusal = ErrorReadingFile;  // why it could not be read
};

std::optional<long long> VamasReader::integer() {
    const auto l = line();
    if (!l) return std::nullopt;
    const auto v = numtext::WholeNumber(*l);
    if (!v || *v != std::floor(*v) || std::fabs(*v) > 1e15) return std::nullopt;
    return static_cast<long long>(*v);
}

std::optional<double> VamasReader::number() {
    const auto l = line();
    if (!l) return std::nullopt;
    return numtext::WholeNumber(*l);
}

// The header from the comment count on, given how many identifier lines follow the format line.
bool VamasReader::readHeaderAfterIdentifiers(int identifierLines, Header& h) {
    if (!skip(identifierLines)) return false;
    const auto comments = integer();
    if (!comments || !skip(*comments)) return false;
    const auto mode = line();
    const auto scan = line();
    if (!mode || !scan || !IsExperimentMode(Trimmed(*mode)) || !IsScanMode(Trimmed(*scan))) return false;
    h.mode = Trimmed(*mode);
    h.scan = Trimmed(*scan);
    if (OneOf(h.mode, {"MAP", "MAPDP", "NORM", "SDP"}) && !skip(1)) return false;  // spectral regions
    if (OneOf(h.mode, {"MAP", "MAPDP"}) && !skip(3)) return false;               // analysis positions
    const auto variables = integer();
    if (!variables || !skip(2 * *variables)) return false;
    h.variables = *variables;
    const auto listed = integer();
    if (!listed) return false;
    // A positive count lists the parameters later blocks include, a negative one those they leave out.
    h.included.fill(*listed <= 0);
    for (long long i = 0; i < std::llabs(*listed); ++i) {
        const auto parameter = integer();
        if (!parameter) return false;
        if (*parameter >= 1 && *parameter <= BlockParameters) h.included[*parameter] = *listed > 0;
    }
    const auto manual = integer();
    if (!manual || !skip(*manual)) return false;
    const auto futureExperiment = integer();
    if (!futureExperiment || !skip(*futureExperiment)) return false;
    const auto futureBlock = integer();
    const auto blocks = integer();  // the blocks themselves are read as far as they go
    if (!futureBlock || !blocks || *futureBlock < 0) return false;
    h.futureBlockEntries = *futureBlock;
    return true;
}

// Some writers leave out one of the four identifier lines; the modes after the comment show it.
bool VamasReader::readHeader(Header& h) {
    const std::size_t afterFormat = in.position();
    for (int identifiers : {4, 3}) {
        in.seek(afterFormat);
        if (readHeaderAfterIdentifiers(identifiers, h)) return true;
    }
    return false;
}

bool VamasReader::readBlockParameters(const Header& h, bool first, BlockState& s) {
    auto has = [&](int parameter) { return first || h.included[parameter]; };
    for (int p = 1; p <= 7; ++p)
        if (has(p) && !skip(1)) return false;  // date and time
    if (has(8)) {
        const auto comments = integer();
        if (!comments || !skip(*comments)) return false;
    }
    if (has(9)) {
        const auto technique = line();
        if (!technique || !IsTechnique(Trimmed(*technique))) return false;
        s.technique = Trimmed(*technique);
    }
    const std::string& t = s.technique;
    const std::string& m = h.mode;
    if (has(10) && OneOf(m, {"MAP", "MAPDP"}) && !skip(2)) return false;
    if (has(11) && !skip(h.variables)) return false;
    if (has(12) && !skip(1)) return false;
    if (has(13) && (OneOf(m, {"MAPDP", "MAPSVDP", "SDP", "SDPSV"}) ||
                    OneOf(t, {"FABMS", "FABMS energy spec", "ISS", "SIMS", "SIMS energy spec", "SNMS",
                              "SNMS energy spec"})) &&
        !skip(3))
        return false;
    if (has(14)) {
        const auto energy = number();
        if (!energy) return false;
        s.sourceEnergy = *energy;
    }
    if (has(15) && !skip(1)) return false;
    if (has(16) && !skip(2)) return false;
    if (has(17) && OneOf(m, {"MAP", "MAPDP", "MAPSV", "MAPSVDP", "SEM"}) && !skip(2)) return false;
    if (has(18) && OneOf(m, {"MAPSV", "MAPSVDP", "SEM"}) && !skip(6)) return false;
    for (int p = 19; p <= 22; ++p)
        if (has(p) && !skip(1)) return false;
    if (has(23) && t == "AES diff" && !skip(1)) return false;
    for (int p = 24; p <= 26; ++p)
        if (has(p) && !skip(1)) return false;
    if (has(27) && !skip(2)) return false;
    if (has(28) && !skip(2)) return false;
    if (has(29)) {
        const auto species = line();
        if (!species) return false;
        s.species = Trimmed(*species);
    }
    if (has(30)) {
        const auto transition = line();
        if (!transition || !skip(1)) return false;
        s.transition = Trimmed(*transition);
    }
    if (has(31) && h.scan != "IRREGULAR") {
        const auto label = line();
        if (!label || !skip(1)) return false;
        const auto start = number();
        const auto step = number();
        if (!start || !step) return false;
        s.abscissaLabel = Trimmed(*label);
        s.start = *start;
        s.step = *step;
    }
    if (has(32)) {
        const auto columns = integer();
        if (!columns || *columns < 1) return false;
        s.columns = *columns;
        for (long long c = 0; c < *columns; ++c) {
            const auto label = line();
            if (!label || !skip(1)) return false;
            if (c == 0) s.firstColumnLabel = Trimmed(*label);
        }
    }
    for (int p = 33; p <= 36; ++p)
        if (has(p) && !skip(1)) return false;
    if (has(37) && OneOf(t, {"AES diff", "AES dir", "EDX", "ELS", "UPS", "XPS", "XRF"}) &&
        OneOf(m, {"MAPDP", "MAPSVDP", "SDP", "SDPSV"}) && !skip(7))
        return false;
    if (has(38) && !skip(2)) return false;
    if (has(39) && !skip(1)) return false;
    if (has(40)) {
        const auto parameters = integer();
        if (!parameters || !skip(3 * *parameters)) return false;
    }
    return skip(h.futureBlockEntries);
}

// The ordinates, point by point with the columns interleaved: the counts are the first column
// (the second where an irregular scan gives the energies first).
bool VamasReader::readOrdinates(const Header& h, const BlockState& s, SpectrumBlock& block, bool keep) {
    const bool irregular = h.scan == "IRREGULAR";
    const auto values = integer();
    if (!values || *values < 0 || s.columns < (irregular ? 2 : 1) || !skip(2 * s.columns)) return false;
    const long long points = *values / s.columns;
    const std::string& label = irregular ? s.firstColumnLabel : s.abscissaLabel;
    const bool kinetic = Contains(label, "kinetic");
    // A kinetic scale needs its source energy: from 0 (none given) or one beyond a float no
    // binding energy can be worked out.
    if (keep && kinetic && !(s.sourceEnergy != 0 && std::isfinite(static_cast<float>(s.sourceEnergy)))) return false;
    PointCollector collected;
    for (long long i = 0; i < points; ++i) {
        double energy = s.start + s.step * static_cast<double>(i);
        std::optional<float> count;
        for (long long c = 0; c < s.columns; ++c) {
            const auto v = number();
            if (!v || !std::isfinite(static_cast<float>(*v))) return false;
            if (irregular && c == 0) energy = *v;
            if (c == (irregular ? 1 : 0)) count = static_cast<float>(*v);
        }
        if (kinetic) energy = s.sourceEnergy - energy;
        if (keep && !collected.add(energy, *count)) return false;
    }
    if (!skip(*values - points * s.columns)) return false;
    if (!keep) return true;
    if (points < 1) return false;
    block.truncated = points > MaxImportPoints;
    return StoreBlockPoints(collected, blockNumber, block, refusal);
}

bool VamasReader::readBlock(const Header& h, bool first, BlockState& s, SpectrumBlock& block, bool& isXps) {
    // The block and sample identifiers; a writer that left one out shows it by a technique
    // that does not stand where it should.
    const std::size_t start = in.position();
    for (int identifiers : {2, 1}) {
        in.seek(start);
        BlockState tried = s;
        if (!skip(identifiers - 1)) return false;
        const auto sample = line();
        if (!sample || !readBlockParameters(h, first, tried)) continue;
        s = tried;
        block.description = Trimmed(*sample);
        isXps = s.technique == "XPS";
        std::string caption = s.species;
        if (!s.transition.empty()) caption += (caption.empty() ? "" : " ") + s.transition;
        block.caption = caption;
        return readOrdinates(h, s, block, isXps);
    }
    return false;
}

bool VamasReader::atEndOfExperiment() {
    const std::size_t at = in.position();
    while (!in.atEnd()) {
        const auto l = line();
        if (Trimmed(*l).empty()) continue;
        if (Trimmed(*l) == "end of experiment") return true;
        in.seek(at);
        return false;
    }
    return true;
}

SpectrumFile VamasReader::read() {
    SpectrumFile file;
    const auto format = line();
    if (!format || format->find("VAMAS") == std::string_view::npos) {
        file.notVamas = true;
        return file;
    }
    Header h;
    if (!readHeader(h)) {
        file.failure = SpectrumFile::Failure::BeforeBlocks;
        return file;
    }
    BlockState state;
    bool anyXps = false;
    for (bool first = true; !atEndOfExperiment(); first = false) {
        SpectrumBlock block;
        bool isXps = false;
        ++blockNumber;
        if (!readBlock(h, first, state, block, isXps)) {
            file.failure = SpectrumFile::Failure::InBlock;
            file.message = refusal;
            return file;
        }
        if (!isXps) continue;
        anyXps = true;
        if (file.blocks.empty()) file.description = block.description;
        file.blocks.push_back(std::move(block));
    }
    file.notXps = !anyXps;
    return file;
}

}  // namespace

SpectrumFile ParseVamas(std::string_view text) { return VamasReader(text).read(); }

}  // namespace corvane
