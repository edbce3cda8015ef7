#pragma once
// A booklet cut into signatures: consecutive booklets of a few sheets each,
// folded one by one and stacked, so that a long text still folds flat. Each
// signature is imposed as a booklet of its own; sheets are numbered across
// the signatures, sheet 0 being the outer sheet of the first. A signature
// size of 0 keeps the whole booklet as one fold.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/imposition.h"

namespace engine {

constexpr int max_signature_sheets = 125;
// Creep: how far (millimetres) each sheet's pages move nearer the fold than
// those of the sheet around it, at most.
constexpr double max_creep_mm = 1.0;

// How a job's booklet is folded to be bound.
struct Folding {
    // Sheets of each signature (0: one booklet); sheet numbers run on
    // across the signatures.
    std::int16_t signature_sheets = 0;
    // Millimetres both pages of each sheet stand nearer the fold than those
    // of the sheet around it (creep).
    double creep_mm = 0;
    // Short marks at the fold on every first side, where the sides are
    // drawn (PDF pages, proofs).
    bool fold_marks = false;
};

// The signature that holds a sheet.
struct Signature {
    int index = 0;        // 0-based, in stacking order
    int first_sheet = 0;  // the booklet's number of its outer sheet
    int sheets = 0;       // its own sheet count (the last one may be short)
    int first_page = 0;   // its first page; it holds 4 x sheets of them
};

// For a booklet of sheets sheets cut into signatures of size sheets (0: one
// signature of every sheet). The last signature takes the sheets left, so
// the blank pages of the booklet stay at its end.
int signature_count(int sheets, int size);
Signature signature_of_sheet(int sheet, int sheets, int size);
// The sheet count of the thickest signature.
int thickest_signature(int sheets, int size);

// Pages (0-based) on the sides of sheet, by the booklet rule within its
// signature; with size 0 the same as first_side_pages(sheet, sheets).
PagePair first_side_pages(int sheet, int sheets, int size);
PagePair second_side_pages(int sheet, int sheets, int size);
// The sheet that carries page.
int sheet_of_page(int page, int sheets, int size);
// The sheet's place counted from the outside of its signature: 0 for the
// outer sheet, 1 for the one folded inside it, ...
int sheet_from_outside(int sheet, int sheets, int size);

// A signature size as typed ("8", "0"): a whole number from 0 to
// max_signature_sheets, or nothing.
std::optional<int> read_signature_size(std::string_view text);
// A creep as typed, in millimetres: digits with a decimal point or without
// ("0.1", ".25"), from 0 to max_creep_mm; or nothing.
std::optional<double> read_creep_mm(std::string_view text);

}  // namespace engine
