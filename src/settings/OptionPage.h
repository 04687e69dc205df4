#pragma once
#include "settings/QuillorySettings.h"

#include <functional>
#include <optional>

// What a page of the options dialog does apart from its widgets: it takes
// its values from the settings, gives them back when applied, tells when
// the user has changed one, and can put its values back to their defaults.
// The modified flag is kept here, so that no page can forget to clear it
// on load or apply.
class OptionPage
{
public:
    // Called with the new state whenever the page becomes modified or
    // unmodified; the dialog enables Apply on it.
    using ModifiedChanged = std::function<void(bool modified)>;

    virtual ~OptionPage() = default;

    // Takes the page's values from `settings`; the page is then unmodified.
    void load(const QuillorySettings &settings);
    // Copies the page's values into `settings`, leaving every other value as
    // it is; the page is then unmodified.
    void apply(QuillorySettings &settings);
    // Puts the page's values back to their defaults (those of the settings
    // last loaded, whose default user folder depends on the Documents
    // folder); the page is then modified, as the values are not applied yet.
    void restoreDefaults();

    bool isModified() const { return m_modified; }
    void setModifiedChanged(ModifiedChanged changed) { m_modifiedChanged = std::move(changed); }

protected:
    virtual void loadValues(const QuillorySettings &settings) = 0;
    virtual void applyValues(QuillorySettings &settings) const = 0;

    // For the page's own controls: the user changed a value.
    void setModified(bool modified);

private:
    bool m_modified = false;
    ModifiedChanged m_modifiedChanged;
    std::optional<QuillorySettings> m_defaults;
};
