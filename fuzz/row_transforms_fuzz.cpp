// RCLAMP's and LSHIFT's row steps against their plain forms: RCLAMP's
// fitting, cutting, wrapping and padding (every margin, pad byte and switch
// set, written through an output stream of a random buffer size) and
// LSHIFT's margin (any number, limited to -128..128); and both programs'
// stretches of plain rows against their row steps.

#include <span>
#include <string>

#include "filters/lshift/lshift.h"
#include "filters/rclamp/rclamp.h"
#include "fuzz/capture.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/models.h"
#include "support/row.h"
#include "support/streams.h"

namespace nordtext::fuzz {
namespace {

void run(const std::uint8_t* data, std::size_t size) {
    // One capture serves every call and every stream below; each stream is flushed at the end of
    // its block, before the capture's contents are read.
    static Capture capture;
    Input input(data, size);
    const std::uint8_t setup = input.byte();

    ClampSettings settings;
    settings.right_margin = static_cast<int>(input.in_range(1, 248));
    settings.pad_character = input.byte();
    settings.pad_rows = setup & 1;
    settings.wrap_rows = setup & 2;
    // Without bit 2, the buffer can be as small as one byte.
    const std::size_t buffer_size = setup & 4 ? 4096 : input.in_range(1, 600);

    // With bit 3 set, any 32-bit value is used, sign-extended, so it still fits an int at the
    // casts below; otherwise the margin is -300..300. Both ranges go past the -128..128 that
    // shift_row limits to.
    const long long left_margin = setup & 8 ? static_cast<std::int32_t>(input.u32())
                                            : static_cast<long long>(input.in_range(0, 600)) - 300;

    std::string expected_clamped;
    // The same rows as a stretch of plain rows: no CR inside, CR LF after
    // each, none over 254 bytes.
    std::string plain_rows;
    std::string expected_shifted;
    {
        OutStream out(capture.fd(), buffer_size, false);
        while (input.left() > 0) {
            const std::string row = input.text(Row::capacity);
            // At most Row::capacity - 1 bytes, with each CR made an 'r', so in the stretch a CR
            // only ever comes right before its LF.
            std::string plain = row.substr(0, Row::capacity - 1);
            for (char& c : plain) {
                if (c == '\r') c = 'r';
            }
            plain_rows += plain + "\r\n";
            // This expected value comes from the row step itself, not the model; the model is
            // checked against the step separately, on the uncut row, below.
            const ShiftedRow plain_shifted = shift_row(plain, static_cast<int>(left_margin));
            expected_shifted +=
                std::string(plain_shifted.blanks, ' ') + std::string(plain_shifted.text) + "\r\n";
            expected_clamped += model::clamp_row(row, settings.right_margin, settings.pad_character,
                                                 settings.pad_rows, settings.wrap_rows);
            // Each row is written to the same stream in order, so the capture must equal the
            // model's rows joined together.
            write_clamped_row(row, settings, out);

            const ShiftedRow shifted = shift_row(row, static_cast<int>(left_margin));
            check_bytes("shift_row by " + std::to_string(left_margin) + " of " + shown(row),
                        model::shift_row(row, left_margin),
                        std::string(shifted.blanks, ' ') + std::string(shifted.text));
        }
        out.flush();
    }
    check_bytes("write_clamped_row at margin " + std::to_string(settings.right_margin) +
                    (settings.pad_rows ? " /p" : "") + (settings.wrap_rows ? " /w" : ""),
                expected_clamped, capture.contents());

    // The stretches against the row steps.
    IndexedText text(plain_rows);
    {
        OutStream out(capture.fd(), buffer_size, false);
        PlainRowCursor rows = text.plain_rows(Row::capacity - 1);
        // The count returned must be the whole stretch, so every row has to be consumed.
        check_value("shift_plain_rows: all rows", plain_rows.size(),
                    shift_plain_rows(rows, static_cast<int>(left_margin), out));
        out.flush();
    }
    check_bytes("shift_plain_rows by " + std::to_string(left_margin), expected_shifted,
                capture.contents());
    if (settings.pad_rows) return;
    std::string expected_plain_clamped;
    {
        OutStream out(capture.fd(), buffer_size, false);
        // Every row ends in CR LF, so the search always finds a CR, and cr + 2 steps over both
        // bytes. For example, "ab\r\nx\r\n" gives "ab" with at going to 4, then "x" with at going
        // to 7, which ends the loop.
        for (std::size_t at = 0; at < plain_rows.size();) {
            const std::size_t cr = plain_rows.find('\r', at);
            write_clamped_row(std::string_view(plain_rows).substr(at, cr - at), settings, out);
            at = cr + 2;
        }
        out.flush();
        // The expected output for the stretch is write_clamped_row applied row by row, with the
        // same settings and buffer size.
        expected_plain_clamped = capture.contents();
    }
    {
        OutStream out(capture.fd(), buffer_size, false);
        PlainRowCursor rows = text.plain_rows(Row::capacity - 1);
        check_value("clamp_plain_rows: all rows", plain_rows.size(),
                    clamp_plain_rows(rows, settings, out));
        out.flush();
    }
    check_bytes("clamp_plain_rows at margin " + std::to_string(settings.right_margin) +
                    (settings.wrap_rows ? " /w" : ""),
                expected_plain_clamped, capture.contents());
}

}  // namespace
}  // namespace nordtext::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nordtext::fuzz::run(data, size);
    return 0;
}
