#include "io/TextFileWriter.h"

#include "Messages.h"
#include "io/CStringCode.h"

namespace {

// Units per slice: the slice and its bytes stay in the processor's cache.
constexpr qsizetype SliceUnits = 64 * 1024;

// A slice that ends in a CR or a high surrogate takes the next unit too, so
// that a CR LF pair or a surrogate pair is never cut.
bool endsInHalfPair(QStringView slice)
{
    const char16_t last = slice.back().unicode();
    return last == u'\r' || QChar::isHighSurrogate(last);
}

} // namespace

TextFileWriter::TextFileWriter(int encoding, const QString &path)
    : m_path(path)
    , m_file(path)
    , m_encoder(encoding)
{
    if (encoding < Encoding::ShiftJis || encoding > Encoding::Utf16Le) {
        m_failure = Failure::Text;
        return;
    }
    if (!m_file.open() || !m_file.write(m_encoder.mark()))
        m_failure = Failure::File;
}

bool TextFileWriter::encodeSlice(QStringView slice)
{
    if (!m_encoder.encode(slice, m_bytes)) {
        m_failure = Failure::Text;
        return false;
    }
    if (!m_file.write(m_bytes)) {
        m_failure = Failure::File;
        return false;
    }
    return true;
}

bool TextFileWriter::write(QStringView text)
{
    if (m_failure != Failure::None)
        return false;
    if (!m_pending.isEmpty()) {
        // Complete the waiting slice from the front of this piece.
        const qsizetype take = qMin(SliceUnits - m_pending.size(), text.size());
        m_pending.append(text.first(take));
        text = text.sliced(take);
        if (m_pending.size() < SliceUnits || (endsInHalfPair(m_pending) && text.isEmpty()))
            return true;
        if (endsInHalfPair(m_pending)) {
            m_pending.append(text.front());
            text = text.sliced(1);
        }
        if (!encodeSlice(m_pending))
            return false;
        m_pending.clear();
    }
    // Whole slices straight from the piece; a unit after the slice must be
    // there to tell whether the slice may end where it does.
    while (text.size() > SliceUnits) {
        qsizetype end = SliceUnits;
        if (endsInHalfPair(text.first(end)))
            ++end;
        if (!encodeSlice(text.first(end)))
            return false;
        text = text.sliced(end);
    }
    m_pending.append(text);
    return true;
}

FileResult TextFileWriter::commit()
{
    if (m_failure == Failure::None && !m_pending.isEmpty() && encodeSlice(m_pending))
        m_pending.clear();
    if (m_failure == Failure::None && !m_file.commit())
        m_failure = Failure::File;
    FileResult result;
    result.ok = m_failure == Failure::None;
    if (m_failure == Failure::Text)
        result.notices.add(Msg::text(Msg::TextSaveError));
    else if (m_failure == Failure::File)
        result.notices.add(fileErrorMessage(m_file.error(), m_path, true));
    return result;
}
