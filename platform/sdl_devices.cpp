// Placeholder until the SDL device layer lands.
