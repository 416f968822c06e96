{
  "name": "Star_05_Anim",
  "components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem", "fields": {"startColor": [1, 0.85, 0.2, 1]}}]
}
