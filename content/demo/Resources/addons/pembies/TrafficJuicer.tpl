{
 "name": "TrafficJuicer",
 "components": [
  {
   "type": "PathWayManager"
  }
 ],
 "children": [
  {
   "name": "juicer-path-1",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "juicer-path-1/0"
        }
       },
       {
        "wp": {
         "ref": "juicer-path-1/1"
        }
       },
       {
        "wp": {
         "ref": "juicer-path-1/2"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      -160,
      40
     ]
    },
    {
     "name": "1",
     "position": [
      -40,
      40
     ]
    },
    {
     "name": "2",
     "position": [
      80,
      40
     ]
    }
   ]
  }
 ]
}
