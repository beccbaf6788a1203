// The experiment scripts.
