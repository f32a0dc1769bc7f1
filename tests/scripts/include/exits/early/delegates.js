// Ends by returning an include, which must be sought beside this file while it runs, also when
// the optimiser makes it a tail call.
return Script.include("delegate.js");
