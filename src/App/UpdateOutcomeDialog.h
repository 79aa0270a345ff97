#pragma once

class QMessageBox;
struct UpdateCheckOutcome;

// The updater's window for the outcome of a check. It does not block: the dialog
// is shown and deletes itself when closed; a newer outcome replaces the dialog
// of an earlier one that is still open.
namespace UpdateOutcomeDialog {

QMessageBox *show(const UpdateCheckOutcome &outcome);

} // namespace UpdateOutcomeDialog
