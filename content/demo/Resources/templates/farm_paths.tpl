{
  "name": "farm_paths",
  "components": [
    {"type": "PathWayManager"}
  ],
  "children": [
    {
      "name": "waiting-zone-1",
      "components": [
        {"type": "PathWay", "fields": {"mPointsList": [
          {"wp": {"ref": "waiting-zone-1/0"}},
          {"wp": {"ref": "waiting-zone-1/1"}, "args": 3},
          {"wp": {"ref": "waiting-zone-1/2"}}
        ]}}
      ],
      "children": [
        {"name": "0", "position": [-200, 100]},
        {"name": "1", "position": [0, 100]},
        {"name": "2", "position": [200, 100]}
      ]
    },
    {
      "name": "waiting-zone-2",
      "components": [
        {"type": "PathWay", "fields": {"mPointsList": [
          {"wp": {"ref": "waiting-zone-2/0"}},
          {"wp": {"ref": "waiting-zone-2/1"}}
        ]}}
      ],
      "children": [
        {"name": "0", "position": [-200, -100]},
        {"name": "1", "position": [200, -100]}
      ]
    },
    {"name": "sign"},
    {
      "name": "market-road",
      "components": [
        {"type": "BezierPath", "fields": {"pathDetail": 1, "mBezierPoints": [
          {"wp": {"ref": "market-road/0"}, "cp": [{"ref": "market-road/0/in"}, {"ref": "market-road/0/out"}]},
          {"wp": {"ref": "market-road/1"}, "cp": [{"ref": "market-road/1/in"}, {"ref": "market-road/1/out"}]},
          {"wp": {"ref": "market-road/2"}, "cp": [{"ref": "market-road/2/in"}]}
        ]}}
      ],
      "children": [
        {"name": "0", "position": [-300, -400], "children": [
          {"name": "in", "position": [0, -50]}, {"name": "out", "position": [0, 50]}]},
        {"name": "1", "position": [0, -300], "children": [
          {"name": "in", "position": [-100, 0]}, {"name": "out", "position": [100, 0]}]},
        {"name": "2", "position": [300, -400], "children": [
          {"name": "in", "position": [0, 50]}]}
      ]
    }
  ]
}
