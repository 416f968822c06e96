{
  "name": "PS_Confetti2DEffect",
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [0.9, 0.4, 0.8, 1]}}]
}
