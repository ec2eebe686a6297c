#pragma once
// The "MRP Review Note" of an item: edited from the MRP item settings, confirmed from a plan line before
// the line may be converted.
#include <memory>
#include <string>

#include "areas/items/master/item_obj.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace mrp {

class TfrmMRPReview : public ui::TForm {
 public:
  enum class TMode { Edit, Confirm };

  explicit TfrmMRPReview(ui::TComponent* owner = nullptr);

  static void EditReviewNote(const std::string& itemCode);
  // True when the planner answered "&Yes".
  static bool ConfirmReview(const std::string& itemCode, bool alreadyReviewed);

  void Setup(const std::string& itemCode, TMode mode, bool alreadyReviewed);
  void FormCreate();
  void FormCloseQuery(bool& canClose);
  void btnClearClick();
  void btnCancelClick();
  void btnSaveClick();
  void edtReviewNoteChange();

  bool PendingChanges() const { return pending_; }
  bool Answer() const { return answer_; }

  ui::TEdit *edtItemID, *edtDescription, *edtUM, *edtMorP;
  ui::TMemo* edtReviewNote;
  ui::TPanel *pnlEdit, *pnlConfirm;
  ui::TButton *btnClear, *btnSave, *btnCancel, *btnYes, *btnLater;
  ui::TLabel* lblQuestion;

 private:
  void SetPending(bool pending);
  void SaveNote();
  std::unique_ptr<items::TItemObj> item_;
  TMode mode_ = TMode::Edit;
  bool alreadyReviewed_ = false, pending_ = false, filling_ = false, answer_ = false;
};

}  // namespace mrp
